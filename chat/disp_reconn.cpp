/*
 * Holds the installed reconnection listener, with a shared do-nothing one standing in when unset.
 */
#include "chat/disp_reconn.h"

namespace XQ {

namespace {
IDispReconn* g_listener = nullptr;
} // namespace

IDispReconn& GetDispReconn() {
    static SNull_Reconn_ null;
    return g_listener ? *g_listener : null;
}

void SetDispReconn(IDispReconn* listener) {
    g_listener = listener;
}

} // namespace XQ
