// Placeholder so the platform library has a translation unit.
namespace qvplatform {
int PlatformLayerVersion() { return 1; }
} // namespace qvplatform
