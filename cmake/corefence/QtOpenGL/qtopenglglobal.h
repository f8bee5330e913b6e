// Found before Qt's own header of the same name when a core library's source is compiled:
// every header of QtOpenGL includes it: such an include fails the build however spelled.
#error "A core library uses Qt Core, Sql and Network only, never QtOpenGL (docs/libraries.md)."
