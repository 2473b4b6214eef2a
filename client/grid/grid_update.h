#pragma once
// One update of a grid, for a scope: cell changes inside it reach the views as one change at
// its end (StringGrid::BeginUpdate / EndUpdate), also when the scope is left by an exception.

#include "grid/string_grid.h"

namespace kx {

class GridUpdate {
public:
    explicit GridUpdate(StringGrid& grid)
        : m_grid(grid)
    {
        m_grid.BeginUpdate();
    }
    ~GridUpdate() { m_grid.EndUpdate(); }
    GridUpdate(const GridUpdate&) = delete;
    GridUpdate& operator=(const GridUpdate&) = delete;

private:
    StringGrid& m_grid;
};

} // namespace kx
