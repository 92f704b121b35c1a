#pragma once
// The game window's window messages as queued Qt events: each number has
// its own event type (QEvent::User + number), and posting one queues it
// behind the events already waiting.
#include <QEvent>

class QObject;

enum : int {
    WM_FW_LAUNCH_GAME = 1529,
    WM_FW_RETURN_TO_LOBBY = 1530,
    WM_FW_RUN_TURN = 1531,
    WM_FW_OPPONENT_LOST = 7025,
    WM_FW_OPPONENT_BACK = 7026,
};

class CFWMessageEvent : public QEvent {
public:
    CFWMessageEvent(int message, long long wParam, long long lParam);
    int Message() const { return m_message; }
    long long WParam() const { return m_wParam; }
    long long LParam() const { return m_lParam; }

    // The event type of a message number; the number of an event type (-1
    // for a type that is no window message).
    static QEvent::Type TypeOf(int message);
    static int MessageOf(QEvent::Type type);

private:
    int m_message;
    long long m_wParam;
    long long m_lParam;
};

// Queues the message for the object.
void PostFWMessage(QObject* target, int message, long long wParam = 0, long long lParam = 0);
