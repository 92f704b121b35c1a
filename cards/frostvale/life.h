#pragma once
// The Frostvale Life house file: cards 862 to 873 and helpers 4316 to 4319.
void RegisterFrostvaleLifeCards();
