// The values of this build that the About window shows: who made it, where users reach them,
// and the component credited in its list of components used. One place, so a release changes
// them here only.
#pragma once

namespace voru::build_values {

inline constexpr char kAuthor[] = "岚舟团队";
inline constexpr char kContactGroup[] = "暂无";
// Line 9 of the About text: the credited contributors, padded like line 10, then the module.
inline constexpr char kCreditedAuthor[] = "minizip 贡献者";
inline constexpr char kCreditedModule[] = "\"minizip\"模块源码";

}  // namespace voru::build_values
