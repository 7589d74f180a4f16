# Test sources that still share a file-scope name (an anonymous namespace, a `static`, a
# `using` or a macro) with another source of their test program, so compile on their own
# rather than in a unity batch (cmake/KrModule.cmake, kr_unity_skip). Rename, then remove.
set(KR_UNITY_SKIP
  database/views/tests/DbViewSupport.cpp
  host/tests/XinTestHost.cpp
  resources/tests/ExprParseTestSupport.cpp
)
