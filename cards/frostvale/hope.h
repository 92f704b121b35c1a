#pragma once
// The Frostvale Hope house file: cards 841 to 850 and helpers 4304 to 4309.
void RegisterFrostvaleHopeCards();
