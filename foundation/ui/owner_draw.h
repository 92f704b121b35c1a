#pragma once
// Owner-draw requests: what to draw (action) and the item's state.
inline constexpr unsigned ODA_DRAWENTIRE = 1;
inline constexpr unsigned ODA_SELECT = 2;
inline constexpr unsigned ODA_FOCUS = 4;
inline constexpr unsigned ODS_SELECTED = 1;
inline constexpr unsigned ODS_DISABLED = 4;
inline constexpr unsigned ODS_FOCUS = 0x10;
inline constexpr unsigned ODS_DEFAULT = 0x20;
