#pragma once
// TEMPORARY: stand-ins for the assay counters and timers until they are on
// main. Internal linkage only; they do nothing.
namespace {
inline void AssayCount(int) {}
struct SAssayTimeSentry {
    explicit SAssayTimeSentry(int) {}
};
} // namespace
