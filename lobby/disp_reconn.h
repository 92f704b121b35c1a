#pragma once
// The reconnection notices, game messages 990 to 995, as the dispatcher
// sends or delivers them; the listener they reach is chat/disp_reconn.h's.
#include <string>

#include "chat/disp_reconn.h"
#include "foundation/string_list.h"

namespace XQ {

// Delivered locally as from "#Quorvel".
void Notify990(const std::string& name, int seconds);
void Notify991();
void Notify995();
// Sent to the game channel.
void Send992(); // also sets the listener waiting
void Send993();
void Send994();
// Reads a type-990 message back: the name and the seconds.
bool Read990(const QVStringList& message, std::string& name, int& seconds);

} // namespace XQ
