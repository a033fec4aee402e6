// The widget toolkit's library. Its classes live in the files beside this one.
namespace sorvanta_ui { int libraryAnchor = 0; }
