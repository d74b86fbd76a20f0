#pragma once
inline constexpr int kOwnValue = 0;
