#pragma once
// The mouse pointer: free and shown in menus and the pause, hidden and held at the window's centre
// while playing. Phones have none.
namespace kx {

class CursorManager {
public:
    void SetCursor(bool aState);
};

}  // namespace kx
