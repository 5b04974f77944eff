/*
 * Holds the leaf positions for the forest tiles as a fixed table and hands out one layout by
 * number. Each layout lists 4 to 8 leaves, those of kind 2 before those of kind 1. The order
 * counts: ForestWorld makes the leaves as listed, and a wild mate gets its waypoints only from
 * leaves listed before its own, so reordering a layout changes the world a seed gives.
 */
#include "ForestWorldLayouts.h"

#include <cstddef>

namespace {

// These two fill the flipX and flipY fields in the table below. The table is sized by kCount: a
// layout too many does not compile, while one too few would leave an empty layout at the end and
// so a tile without leaves.
constexpr bool kNo = false;
constexpr bool kYes = true;

// x, y on the tile (from its bottom-left corner), kind, scale factor, rotation, flip X, flip Y.
const std::array<std::vector<LeafPlace>, ForestWorldLayouts::kCount> kLayouts = {{
    {{167.063797f, 583.098511f, 2, 1, 0, kNo, kNo},
     {396.563599f, 92.958061f, 2, 1, 0, kNo, kNo},
     {540, 960, 2, 0.9f, 0, kNo, kNo},
     {170.438797f, 1539.717407f, 2, 0.9f, 0, kNo, kNo},
     {1022.625549f, 1020.844604f, 2, 0.7f, 0, kNo, kNo},
     {831.938171f, 1614.083496f, 1, 1, 0, kNo, kNo},
     {744.188232f, 525.633789f, 1, 0.8f, 65, kNo, kNo},
     {165.376266f, 1037.745972f, 1, 0.55f, 160, kNo, kNo}},
    {{540, 960, 2, 1, 0, kNo, kNo},
     {256.501221f, 1575.210327f, 2, 0.9f, 0, kNo, kNo},
     {858.938232f, 275.493195f, 2, 0.9f, 0, kNo, kNo},
     {337.50116f, 319.436707f, 2, 0.8f, 0, kNo, kNo},
     {777.938232f, 1642.815918f, 1, 0.7f, 65, kNo, kNo}},
    {{256.501221f, 1583.661011f, 2, 0.9f, 0, kNo, kNo},
     {845.438171f, 1625.914429f, 2, 0.9f, 0, kNo, kNo},
     {777.938232f, 314.366333f, 2, 0.9f, 0, kNo, kNo},
     {583.875916f, 1025.914917f, 1, 0.8f, 75, kNo, kNo},
     {248.063721f, 481.690094f, 1, 0.7f, -45, kNo, kNo}},
    {{322.31366f, 282.253632f, 2, 0.9f, 0, kNo, kNo},
     {847.125793f, 1641.125732f, 2, 0.8f, 0, kNo, kNo},
     {337.50116f, 1502.534424f, 2, 0.8f, 0, kNo, kNo},
     {831.938171f, 608.450623f, 2, 0.8f, 75, kNo, kNo},
     {354.376129f, 936.337585f, 1, 0.7f, -175, kNo, kYes}},
    {{264.938721f, 902.534851f, 2, 0.9f, 0, kNo, kNo},
     {745.875793f, 1598.872192f, 2, 0.8f, 0, kNo, kNo},
     {249.751205f, 272.112823f, 2, 0.8f, 0, kNo, kNo},
     {774.563293f, 309.295929f, 1, 0.8f, 0, kNo, kNo},
     {744.188232f, 1034.365723f, 1, 0.7f, 65, kNo, kNo},
     {259.876221f, 1480.5625f, 1, 0.7f, 65, kNo, kNo}},
    {{264.938721f, 593.23938f, 2, 0.9f, 0, kNo, kNo},
     {793.125732f, 1069.858521f, 2, 0.8f, 0, kNo, kNo},
     {298.68869f, 1456.900635f, 2, 0.8f, 0, kNo, kNo},
     {774.563293f, 1634.365112f, 1, 0.8f, 0, kNo, kNo},
     {766.125793f, 297.464874f, 1, 0.7f, 65, kNo, kNo}},
    {{718.875793f, 338.028198f, 2, 0.9f, 0, kNo, kNo},
     {276.75119f, 796.056091f, 2, 0.8f, 0, kNo, kNo},
     {885.938171f, 1220.281128f, 2, 0.8f, 0, kNo, kNo},
     {342.563629f, 1534.646973f, 1, 0.8f, -175, kNo, kYes}},
    {{696.938293f, 954.929077f, 2, 0.9f, 0, kNo, kNo},
     {253.126221f, 1429.858154f, 2, 0.8f, 0, kNo, kNo},
     {609.188354f, 251.831146f, 1, 0.8f, 0, kNo, kNo},
     {734.063293f, 1663.097534f, 1, 0.7f, 75, kNo, kNo},
     {256.501221f, 657.464539f, 1, 0.7f, 170, kNo, kNo}},
    {{835.313232f, 1639.435669f, 2, 0.8f, 0, kNo, kNo},
     {248.063721f, 1279.435913f, 2, 0.8f, 0, kNo, kNo},
     {825.188293f, 295.774719f, 2, 0.8f, 0, kNo, kNo},
     {560.250916f, 985.351624f, 1, 0.9f, -75, kYes, kNo},
     {337.50116f, 272.112823f, 1, 0.7f, -10, kYes, kNo}},
    {{332.43866f, 1563.379395f, 2, 0.8f, 0, kNo, kNo},
     {745.875793f, 1179.717773f, 2, 0.8f, 0, kNo, kNo},
     {767.813293f, 363.380402f, 2, 0.8f, 0, kNo, kNo},
     {330.75116f, 806.196838f, 1, 0.8f, -10, kYes, kNo}},
}};

}  // namespace

const std::vector<LeafPlace>& ForestWorldLayouts::layout(int number)
{
    // Returned by reference, so the empty list must outlive the call, hence static.
    static const std::vector<LeafPlace> none;
    // Tested before the cast below, where number 0 would turn into a huge size_t index.
    if (number < 1 || number > kCount) return none;
    // Layouts count from 1 and the array from 0: layout 10 is kLayouts[9].
    return kLayouts[static_cast<size_t>(number - 1)];
}
