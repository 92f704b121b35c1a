/*
 * Carries window message numbers through Qt's event queue by mapping number n to event type
 * QEvent::User + n. The way back gives -1 for 0 and below and for 16000 upward, so 1531 survives
 * the round trip. Null targets are ignored.
 */
#include "gamewindow/fw_messages.h"

#include <QCoreApplication>

namespace {
// Window message numbers stay below this; the event types above it.
constexpr int kMessageLimit = 16000;
} // namespace

CFWMessageEvent::CFWMessageEvent(int message, long long wParam, long long lParam)
    : QEvent(TypeOf(message)), m_message(message), m_wParam(wParam), m_lParam(lParam) {}

QEvent::Type CFWMessageEvent::TypeOf(int message) {
    return static_cast<QEvent::Type>(QEvent::User + message);
}

int CFWMessageEvent::MessageOf(QEvent::Type type) {
    int n = static_cast<int>(type) - QEvent::User;
    return n > 0 && n < kMessageLimit ? n : -1;
}

void PostFWMessage(QObject* target, int message, long long wParam, long long lParam) {
    if (!target) return;
    QCoreApplication::postEvent(target, new CFWMessageEvent(message, wParam, lParam));
}
