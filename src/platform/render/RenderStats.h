#pragma once
// What the last frame's drawing did, for tests, benchmarks and an on-screen counter.
namespace eng {

struct RenderStats {
    int drawCalls = 0;    ///< GL draw calls (one per run, more only for runs past 16,384 quads)
    int batches = 0;      ///< runs of consecutive quads sharing texture and state
    int vertices = 0;
    int drawables = 0;    ///< renderers drawn (after culling), summed over cameras
    int culled = 0;       ///< renderers skipped as outside a camera's view
    int masks = 0;        ///< sprite masks written into the stencil
    int cameras = 0;
    int screenQuads = 0;  ///< quads of the screen-space pass
    int hiddenQuads = 0;  ///< quads left out as covered by opaque ones drawn after them
    int cutQuads = 0;     ///< quads cut down to the part not so covered
    bool reused = false;  ///< the frame was the same as the one on screen and was not drawn again
};

}  // namespace eng
