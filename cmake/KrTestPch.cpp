// The one source of the object library that builds the test programs' shared precompiled header.
