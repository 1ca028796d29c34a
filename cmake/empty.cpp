// The shared library is made of whole static layers; it needs no source of its own.
