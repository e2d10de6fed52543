#pragma once
/// Where the frame's parts stand on its surface, in twips, and the captions a new frame shows:
/// the one place that layout, navigation, properties, persistence and the pane's sizing read.

namespace tramvel::geometry {

struct Rect {
  float left, top, width, height;
};

/// The frame's fixed run-time size.
inline constexpr float kFrameWidth = 6540;
inline constexpr float kFrameHeight = 4485;

/// The image area, and the pane area beside it (Style 0) or over the whole width (Style 1).
inline constexpr Rect kImage{165, 165, 1800, 3420};
inline constexpr Rect kPaneArea{2235, 165, 4110, 3420};
inline constexpr Rect kWidePaneArea{165, 165, 6180, 3420};
constexpr const Rect& paneArea(int style) { return style == 0 ? kPaneArea : kWidePaneArea; }

inline constexpr Rect kBack{2835, 3975, 1125, 345};
inline constexpr Rect kNext{3960, 3975, 1125, 345};
inline constexpr Rect kCancel{5235, 3975, 1125, 345};

/// The groove's two lines, from x1 to x2 at y (the dark one first).
inline constexpr float kGrooveLeft = 165;
inline constexpr float kGrooveRight = 6360;
inline constexpr float kGrooveTop[2] = {3765, 3780};

}  // namespace tramvel::geometry

namespace tramvel::captions {

inline constexpr const char* kBack = "< &Back";
inline constexpr const char* kNext = "&Next >";
inline constexpr const char* kFinish = "&Finish";
inline constexpr const char* kCancel = "Cancel";
/// The placeholder of the pane area at design time.
inline constexpr const char* kPaneArea = "WizardPane area";

}  // namespace tramvel::captions
