#pragma once

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace Tavrin::Art {

struct Image;

// A cairo context drawing straight into an Image's pixels. Lives for one painter call; the
// picture holds everything drawn once the canvas is gone.
class Canvas {
  public:
    explicit Canvas(Image& image);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* Context() const { return _cr; }

  private:
    cairo_surface_t* _surface = nullptr;
    cairo_t* _cr = nullptr;
};

}  // namespace Tavrin::Art
