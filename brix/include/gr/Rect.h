// A rectangle in pixels: origin at the top-left corner, y growing downwards,
// right and bottom exclusive.
#ifndef GR_RECT_H
#define GR_RECT_H

namespace gr
{

class Rect
{
public:
    int left;
    int top;
    int right;
    int bottom;

    Rect() : left(0), top(0), right(0), bottom(0) {}
    Rect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    int width() const { return right - left; }
    int height() const { return bottom - top; }

    bool operator==(const Rect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

} // namespace gr

#endif
