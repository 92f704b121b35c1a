#pragma once
// The Duskmere Unmaking house file: cards 572 to 577 and 586, helpers 4197,
// 4198 and 4200.
void RegisterDuskmereUnmakingCards();
