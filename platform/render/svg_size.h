// The pixel size SVG art rasterises to, read from its root element alone (width, height, viewBox),
// so a sprite's size is known before anything is drawn. Safe on worker threads.
#pragma once
#include <string>

// The size `svg` fills inside width x height pixels with its aspect kept, as the rasteriser makes
// it; false when the root element does not give its size in plain numbers (pixels), and then only
// drawing the art tells.
bool SvgPixelSize(const std::string& svg, int width, int height, int& pixelWidth, int& pixelHeight);
