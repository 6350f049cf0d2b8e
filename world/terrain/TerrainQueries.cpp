// Height, normal and patch queries: a cell is split from (r, c + 1) to (r + 1, c), as it is drawn;
// a point on the diagonal belongs to the far triangle.
#include <cmath>

#include "world/terrain/Terrain.h"

namespace {

// Cell coordinates further out than this from the grid touch no sample; the bound also keeps a
// huge or NaN coordinate away from the int conversion.
constexpr float kFirstCell = -1.0f;
constexpr float kPastLastCell = static_cast<float>(kTerrainSamples);

bool InsideGrid(int row, int column) {
    return row >= 0 && row < kTerrainSamples && column >= 0 && column < kTerrainSamples;
}

}  // namespace

float Terrain::GetHeightAt(int row, int column) const {
    if (!loaded || !InsideGrid(row, column)) return 0.0f;
    return heights[static_cast<size_t>(row * kHeightMapSide + column)];
}

gfx::Vector3 Terrain::GetNormalAt(int row, int column) const {
    if (!loaded || !InsideGrid(row, column)) return gfx::Vector3(0.0f, 0.0f, 0.0f);
    return normals[static_cast<size_t>(row * kHeightMapSide + column)];
}

void Terrain::SetHeightAt(int row, int column, float height) {
    if (!loaded || !InsideGrid(row, column)) return;
    heights[static_cast<size_t>(row * kHeightMapSide + column)] = height;
    ground[static_cast<size_t>((row + 1) * kGroundSide + column + 1)] = height;
    // A sample on a patch edge is a vertex of each patch that shares it.
    for (int pz = (row - 1) / kPatchCells; pz <= row / kPatchCells; ++pz) {
        for (int px = (column - 1) / kPatchCells; px <= column / kPatchCells; ++px) {
            if (pz < 0 || px < 0 || pz >= kTerrainPatchesPerSide || px >= kTerrainPatchesPerSide) continue;
            const int r = row - pz * kPatchCells, c = column - px * kPatchCells;
            if (r < 0 || c < 0 || r >= kPatchSide || c >= kPatchSide) continue;
            patches[static_cast<size_t>(pz * kTerrainPatchesPerSide + px)].samples[r * kPatchSide + c].x = height;
        }
    }
}

float Terrain::GetHeight(float x, float z) const {
    const float u = x * inverseSpacing, v = z * inverseSpacing;
    // Also false for NaN, and for everything before a load.
    if (!(u >= kFirstCell && u < groundLimit && v >= kFirstCell && v < groundLimit)) return 0.0f;
    const float cf = std::floor(u), rf = std::floor(v);
    const int c = static_cast<int>(cf), r = static_cast<int>(rf);
    const float tx = u - cf, tz = v - rf;
    const float* row0 = &ground[static_cast<size_t>((r + 1) * kGroundSide + c + 1)];
    const float* row1 = row0 + kGroundSide;
    if (1.0f - tx > tz) return row0[0] + tx * (row0[1] - row0[0]) + tz * (row1[0] - row0[0]);
    return row1[1] + (1.0f - tx) * (row1[0] - row1[1]) + (1.0f - tz) * (row0[1] - row1[1]);
}

int Terrain::GetPatchIndex(float x, float z) const {
    if (!loaded) return -1;
    const float nodeSide = static_cast<float>(2 * kPatchCells) * spacing;
    const float ix = std::floor(x / nodeSide), iz = std::floor(z / nodeSide);
    // Also false for NaN.
    if (!(ix >= 0.0f && ix < kTerrainNodesPerSide && iz >= 0.0f && iz < kTerrainNodesPerSide)) return -1;
    return static_cast<int>(ix) * kTerrainNodesPerSide + static_cast<int>(iz);
}

bool Terrain::CellTriangle(float x, float z, int rows[3], int columns[3]) const {
    const float u = x * inverseSpacing, v = z * inverseSpacing;
    if (!loaded || !(u >= kFirstCell && u < kPastLastCell && v >= kFirstCell && v < kPastLastCell)) return false;
    const float cf = std::floor(u), rf = std::floor(v);
    const int c = static_cast<int>(cf), r = static_cast<int>(rf);
    // In drawing order, clockwise seen from above, so a plane through them faces up.
    if (1.0f - (u - cf) > v - rf) {
        rows[0] = r + 1, columns[0] = c;
        rows[1] = r, columns[1] = c + 1;
        rows[2] = r, columns[2] = c;
    } else {
        rows[0] = r + 1, columns[0] = c + 1;
        rows[1] = r, columns[1] = c + 1;
        rows[2] = r + 1, columns[2] = c;
    }
    return true;
}

gfx::Vector3 Terrain::GetNormal(float x, float z) const {
    int rows[3], columns[3];
    if (!CellTriangle(x, z, rows, columns)) return gfx::Vector3(0.0f, 0.0f, 0.0f);
    gfx::Vector3 sum(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 3; ++i) sum += GetNormalAt(rows[i], columns[i]);
    return sum / 3.0f;
}

gfx::Plane Terrain::GetPlane(float x, float z) const {
    int rows[3], columns[3];
    if (!CellTriangle(x, z, rows, columns)) return gfx::Plane(0.0f, 0.0f, 0.0f, 0.0f);
    gfx::Vector3 points[3];
    for (int i = 0; i < 3; ++i)
        points[i] = gfx::Vector3(static_cast<float>(columns[i]) * spacing, GetHeightAt(rows[i], columns[i]),
                                 static_cast<float>(rows[i]) * spacing);
    gfx::Plane plane;
    gfx::PlaneFromPoints(&plane, &points[0], &points[1], &points[2]);
    return plane;
}
