/*
 * Forwards the one setting to PrefManager and keeps no copy here.
 */
#include "backend/settings.h"

#include "backend/pref_manager.h"

bool Settings::IncludeEight() {
    return PrefManager::IncludeEight();
}

void Settings::SetIncludeEight(bool value) {
    PrefManager::SetIncludeEight(value);
}
