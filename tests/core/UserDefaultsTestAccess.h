#pragma once

#include "Models/UserDefaults.h"

#include <cerrno>

/** Reaches the store's lock call: the file system's refusals are hard to come by. */
class UserDefaultsTestAccess
{
public:
    static void refuseLocks (UserDefaults& defaults)
    {
        defaults.lockCall = [] (int, int) { errno = ENOLCK; return -1; };
    }
};
