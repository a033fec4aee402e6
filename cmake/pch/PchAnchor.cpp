// Compiled only so that the target owning the precompiled header has a source file.
