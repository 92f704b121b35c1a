#include "platform/pointer.h"

#include <QGuiApplication>
#include <cstdlib>
#include <xcb/xcb.h>

namespace qvplatform {
namespace {

PointerSource& Source() {
    static PointerSource source;
    return source;
}

xcb_connection_t* Connection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != "xcb") return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

SPointerButtons AskTheDesktop() {
    SPointerButtons state;
    xcb_connection_t* conn = Connection();
    if (!conn) return state;
    const xcb_setup_t* setup = xcb_get_setup(conn);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (!screens.rem) return state;
    // Both requests go out before either answer is waited for.
    xcb_get_pointer_mapping_cookie_t mapCookie = xcb_get_pointer_mapping(conn);
    xcb_query_pointer_cookie_t pointerCookie = xcb_query_pointer(conn, screens.data->root);
    xcb_get_pointer_mapping_reply_t* map = xcb_get_pointer_mapping_reply(conn, mapCookie, nullptr);
    xcb_query_pointer_reply_t* pointer = xcb_query_pointer_reply(conn, pointerCookie, nullptr);
    if (map && pointer) {
        state.known = true;
        // The first physical button giving anything but button 1 is a
        // left-handed mapping.
        const int count = xcb_get_pointer_mapping_map_length(map);
        const uint8_t* buttons = xcb_get_pointer_mapping_map(map);
        state.swapped = count > 0 && buttons[0] != 1;
        // The state mask holds the mapped buttons: button 1 is the primary
        // one whichever physical button gives it.
        state.primaryDown = (pointer->mask & XCB_BUTTON_MASK_1) != 0;
    }
    std::free(map);
    std::free(pointer);
    return state;
}

} // namespace

SPointerButtons QueryPointerButtons() {
    if (Source()) return Source()();
    return AskTheDesktop();
}

PointerSource SetPointerSource(PointerSource source) {
    PointerSource old = std::move(Source());
    Source() = std::move(source);
    return old;
}

} // namespace qvplatform
