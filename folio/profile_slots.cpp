#include "profile_slots.h"

#include <initializer_list>

ProfileSlots::~ProfileSlots() {
    icc_free(gray);
    icc_free(rgb);
    icc_free(cmyk);
}

void slots_put(ProfileSlots& slots, IccProfile profile) {
    IccProfile* slot = nullptr;
    switch (icc_components(profile)) {
        case 1: slot = &slots.gray; break;
        case 3: slot = &slots.rgb; break;
        case 4: slot = &slots.cmyk; break;
        default: break;
    }
    if (slot == nullptr) {
        icc_free(profile);
        return;
    }
    icc_free(*slot);  // the last profile of a kind on the command line wins
    *slot = profile;
}

const unsigned char* slots_match(const ProfileSlots& slots, int components) {
    // A default file may hold another colour space than its slot's name says;
    // the order grey, RGB, CMYK decides then.
    for (const unsigned char* profile : {slots.gray, slots.rgb, slots.cmyk})
        if (profile != nullptr && icc_components(profile) == components) return profile;
    return nullptr;
}
