// Keeps a library with no code of its own valid.
