#pragma once
// The stored field: a rectangular grid of cells, indexed [column][cell] in the field's column order
// and each column's cell order. Every column has the same number of cells; the type cannot hold a
// ragged grid, so a record that was read is always safe to index within its own bounds.
#include <cassert>
#include <cstddef>
#include <vector>

#include "field/persistence/simple_car.hpp"

namespace Quarrix::Roadsiege {

class SimpleCarGrid {
public:
    SimpleCarGrid() = default;
    // Every cell starts empty. A grid without columns has no cells either: its stored form, [], does
    // not say how long the missing columns would have been.
    SimpleCarGrid(int columns, int cellsPerColumn)
        : columns_(columns), cells_(columns > 0 ? cellsPerColumn : 0),
          values_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(cells_)) {
        assert(columns >= 0 && cellsPerColumn >= 0);
    }

    int ColumnCount() const { return columns_; }
    int CellsPerColumn() const { return cells_; }
    bool Contains(int column, int cell) const { return column >= 0 && column < columns_ && cell >= 0 && cell < cells_; }

    SimpleCar& At(int column, int cell) {
        assert(Contains(column, cell));
        return values_[Index(column, cell)];
    }
    const SimpleCar& At(int column, int cell) const {
        assert(Contains(column, cell));
        return values_[Index(column, cell)];
    }

    bool operator==(const SimpleCarGrid&) const = default;

private:
    std::size_t Index(int column, int cell) const {
        return static_cast<std::size_t>(column) * static_cast<std::size_t>(cells_) + static_cast<std::size_t>(cell);
    }

    int columns_ = 0;
    int cells_ = 0;
    std::vector<SimpleCar> values_;
};

}  // namespace Quarrix::Roadsiege
