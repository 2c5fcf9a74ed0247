#include "StartArguments.h"

#include <gtest/gtest.h>

namespace {

TEST(StartArgumentsTest, OnlyTheMapTypeSwitchWithAKnownIndexCounts) {
    const struct {
        const char *commandLine;
        int mapType;
    } cases[] = {
        {"", -1},
        {"   ", -1},
        {"/maptype:0", 0},
        {"/maptype:2", 2},
        {"/maptype:3", 3},
        {"  /maptype:1 ", 1},
        {"/maptype:4", -1},
        {"/maptype:-1", -1},
        {"/maptype:12", -1},
        {"/maptype:", -1},
        {"/MAPTYPE:1", -1},
        {"/maptype:1 /maptype:2", -1},
        {"/maptype:1x", -1},
        {"\"/maptype:1\"", -1},
        {"C:\\UT\\System\\UnrealTournament.ini", -1},
        {"/maptype:\xB2", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StartMapTypeArgument(c.commandLine), c.mapType) << "[" << c.commandLine << "]";
    for (int mapType = 0; mapType < 4; ++mapType)
        EXPECT_EQ(StartMapTypeArgument(MapTypeArgument(mapType)), mapType);
}

} // namespace
