#pragma once
// The ten hand-placed leaf layouts of a forest tile.
#include <array>
#include <vector>

struct LeafPlace {
    float x = 0;  // from the tile's left edge, design units
    float y = 0;  // from the tile's bottom edge
    int kind = 1;
    float scaleFactor = 1;
    float rotation = 0;  // degrees, clockwise
    bool flipX = false;
    bool flipY = false;
};

class ForestWorldLayouts {
public:
    static constexpr int kCount = 10;
    // The start tile draws one of these three (each has a leaf at the tile centre).
    static constexpr std::array<int, 3> kStartLayouts = {1, 2, 9};

    // Layout 1 to 10 in placement order; empty for any other number.
    static const std::vector<LeafPlace>& layout(int number);
};
