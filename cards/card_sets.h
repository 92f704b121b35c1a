#pragma once
// Every card file's registration, in one fixed order: the house files of
// each set in turn. The programs and the card tests install it as the
// registries' first-use hook, so every registry sees the same cards.
void RegisterAllCardSets();
// Installs RegisterAllCardSets as the card registration hook.
void InstallCardSets();
