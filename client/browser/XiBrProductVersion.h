// The client's version text: the about box shows it, the hello to the
// server carries it and the Version action of scripts answers it.
#pragma once

inline constexpr const char* kXiBrProductVersion = "Version 2012-1 build 828a";
