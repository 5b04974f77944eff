#pragma once
#include <functional>

#include "platform/engine/Node.h"

// The one place that maps a menu view number to the class that builds it (the table in
// MenuViews.cpp).
namespace MenuViews {

struct Entry {
    int number;
    const char* title;                     // null keeps the panel's title
    int zOrder;                            // 0 between grid and panel, 5001 above the panel
    bool disablesPanel;                    // the panel's buttons are disabled before the view is built
    std::function<engine::Node*()> build;  // constructed and created; null when that fails
};

// Null for a number that is not a view.
const Entry* find(int number);

}  // namespace MenuViews
