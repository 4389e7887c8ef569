// The link between clips and the output device: a clip's converted copy belongs to the device
// and is released through it (audio_device.cpp).
#pragma once

namespace AudioOutput {
// Frees a clip's device copy (AudioClip::deviceChunk); safe after the device has closed.
void ReleaseChunk(void* deviceChunk);
}  // namespace AudioOutput
