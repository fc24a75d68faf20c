#include "sim/dop.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sim {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kWorst = 50.0;

// Inverts a small symmetric matrix in place by Gauss-Jordan; false if singular.
template <std::size_t N>
bool Invert(std::array<std::array<double, N>, N>& m) {
  std::array<std::array<double, N>, N> inv{};
  for (std::size_t i = 0; i < N; ++i) inv[i][i] = 1.0;
  for (std::size_t col = 0; col < N; ++col) {
    std::size_t pivot = col;
    for (std::size_t row = col + 1; row < N; ++row)
      if (std::fabs(m[row][col]) > std::fabs(m[pivot][col])) pivot = row;
    if (std::fabs(m[pivot][col]) < 1e-9) return false;
    std::swap(m[pivot], m[col]);
    std::swap(inv[pivot], inv[col]);
    const double scale = m[col][col];
    for (std::size_t k = 0; k < N; ++k) {
      m[col][k] /= scale;
      inv[col][k] /= scale;
    }
    for (std::size_t row = 0; row < N; ++row) {
      if (row == col) continue;
      const double factor = m[row][col];
      for (std::size_t k = 0; k < N; ++k) {
        m[row][k] -= factor * m[col][k];
        inv[row][k] -= factor * inv[col][k];
      }
    }
  }
  m = inv;
  return true;
}

// Normal matrix G^T G over the line-of-sight rows (east, north, up, clock),
// leaving out "up" for a 2D solution.
template <std::size_t N>
std::array<std::array<double, N>, N> NormalMatrix(const std::vector<SatelliteView>& used) {
  std::array<std::array<double, N>, N> normal{};
  for (const auto& sat : used) {
    const double el = sat.elevation * kPi / 180.0;
    const double az = sat.azimuth * kPi / 180.0;
    const std::array<double, 4> full = {std::cos(el) * std::sin(az), std::cos(el) * std::cos(az), std::sin(el), 1.0};
    std::array<double, N> row{};
    if constexpr (N == 4) {
      row = full;
    } else {
      row = {full[0], full[1], full[3]};
    }
    for (std::size_t i = 0; i < N; ++i)
      for (std::size_t j = 0; j < N; ++j) normal[i][j] += row[i] * row[j];
  }
  return normal;
}

double Capped(double value) { return std::isfinite(value) ? std::min(value, kWorst) : kWorst; }

}  // namespace

Dop DilutionOfPrecision(const std::vector<SatelliteView>& used, bool threeD) {
  Dop dop{kWorst, kWorst, threeD ? kWorst : 0.0};
  if (threeD) {
    auto q = NormalMatrix<4>(used);
    if (used.size() < 4 || !Invert(q)) return dop;
    dop.hdop = Capped(std::sqrt(q[0][0] + q[1][1]));
    dop.vdop = Capped(std::sqrt(q[2][2]));
    dop.pdop = Capped(std::sqrt(q[0][0] + q[1][1] + q[2][2]));
  } else {
    auto q = NormalMatrix<3>(used);
    if (used.size() < 3 || !Invert(q)) return dop;
    dop.hdop = Capped(std::sqrt(q[0][0] + q[1][1]));
    dop.pdop = dop.hdop;
  }
  return dop;
}

}  // namespace sim
