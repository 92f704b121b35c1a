#pragma once
// The Gildmoor Hope house file: cards 1032 to 1039 and their helpers.
void RegisterGildmoorHopeCards();
