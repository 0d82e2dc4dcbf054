// The three profiles a run of folio holds: one each for grey, RGB and CMYK
// photographs. The slots own their profiles and release them at the end.
#pragma once

#include "photo/icc.h"

struct ProfileSlots {
    IccProfile gray = nullptr;
    IccProfile rgb = nullptr;
    IccProfile cmyk = nullptr;

    ProfileSlots() = default;
    ~ProfileSlots();
    ProfileSlots(const ProfileSlots&) = delete;
    ProfileSlots& operator=(const ProfileSlots&) = delete;
};

// Puts a loaded profile into the slot of its colour space, releasing the one it
// replaces; a profile of any other colour space is released.
void slots_put(ProfileSlots& slots, IccProfile profile);
// The first of grey, RGB and CMYK whose colour space has `components`, or null.
const unsigned char* slots_match(const ProfileSlots& slots, int components);
