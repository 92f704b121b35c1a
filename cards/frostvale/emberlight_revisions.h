#pragma once
// The Emberlight revision cards 615 to 617, built on the base cards they
// stand for.
void RegisterEmberlightRevisionCards();
