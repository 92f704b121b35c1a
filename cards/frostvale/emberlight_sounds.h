#pragma once
// The Emberlight sound and reveal file: cards 666, 672, 600, 928 and 1083.
void RegisterEmberlightSoundCards();
