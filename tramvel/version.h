#pragma once
// The project's version, written down once: the build reads it from here.
namespace tramvel::build {
inline constexpr int kMajor = 6;
inline constexpr int kMinor = 2;
inline constexpr int kRevision = 7;
inline constexpr const char* kTitle = "Tramvel";
inline constexpr const char* kDescription = "Norbel Tramvel Controls";
inline constexpr const char* kLegalCopyright =
    "Copyright (C) 2026 The Tramvel developers. Distributed under the MIT License.";
}  // namespace tramvel::build
