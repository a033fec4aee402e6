/*
 * Tests isEffectSlotGainActive, which decides for each of the four slots whether its gain applies.
 * The decision uses the routing byte at 165 and which of the type bytes at 166, 179, 192 and 205
 * are non-zero. programWith builds such a program, and activeGains writes the four answers as a
 * '0'/'1' string from slot 0 to slot 3. Each case then reads as routing, occupancy and expected
 * gains. Routings above 9 leave every gain inactive.
 */
#include "Effects/EffectSlotGainRule.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
/** A program with the routing and the slots marked '1' in occupied ("0101": slots 1 and 3)
    holding an effect (types chosen unlike one another). */
part_t programWith (int routing, const std::string& occupied)
{
    // The program is value-initialised, so every byte other than the routing and the four type
    // bytes is zero.
    part_t program {};
    program[165] = (std::uint8_t) routing;
    const int typeBytes[] { 166, 179, 192, 205 };
    for (int slot = 0; slot < 4; ++slot)
        program[(size_t) typeBytes[slot]] = occupied[(size_t) slot] == '1' ? (std::uint8_t) (slot * 7 + 1) : 0;
    return program;
}

std::string activeGains (const part_t& program)
{
    std::string gains;
    for (int slot = 0; slot < 4; ++slot)
        gains += isEffectSlotGainActive (slot, program) ? '1' : '0';
    return gains;
}
} // namespace

// Under routing 4 every gain is active even with all slots empty. Under routing 0, only slot 3's
// gain turns on, and only once any slot holds an effect.
TEST (EffectSlotGainRule, EveryRoutingUnderDifferentOccupancies)
{
    struct Case { int routing; const char* occupied; const char* active; };

    // Read off the routing table by hand: "any" is some slot holding an effect.
    const Case cases[] {
        { 0, "0000", "0000" }, { 0, "0100", "0001" }, { 0, "1111", "0001" },
        { 1, "0000", "1100" }, { 1, "0010", "1101" },
        { 2, "0000", "0000" }, { 2, "1000", "0100" }, { 2, "0001", "0001" }, { 2, "0110", "0101" },
        { 3, "0000", "0000" }, { 3, "1010", "1010" }, { 3, "0101", "0101" },
        { 4, "0000", "1111" }, { 4, "1001", "1111" },
        { 5, "0010", "0010" }, { 5, "0001", "0001" }, { 5, "1000", "0011" }, { 5, "0000", "0000" },
        { 6, "0000", "0000" }, { 6, "0001", "0001" }, { 6, "0010", "0111" },
        { 7, "0001", "0001" }, { 7, "0100", "0010" }, { 7, "1001", "0011" },
        { 8, "0000", "0000" }, { 8, "0010", "0001" }, { 8, "1000", "0101" },
        { 9, "0000", "0000" }, { 9, "0001", "0001" }, { 9, "0100", "0011" },
        { 10, "1111", "0000" }, { 127, "1111", "0000" }, { 255, "1111", "0000" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (activeGains (programWith (c.routing, c.occupied)), c.active)
            << "routing " << c.routing << ", slots holding an effect " << c.occupied;
}

TEST (EffectSlotGainRule, SlotsOutsideTheFourAreNeverActive)
{
    // Routing 4 with all slots full makes every in-range slot active. A false here can therefore
    // come only from the slot number lying outside 0 to 3.
    const auto program = programWith (4, "1111");
    EXPECT_FALSE (isEffectSlotGainActive (-1, program));
    EXPECT_FALSE (isEffectSlotGainActive (4, program));
}
