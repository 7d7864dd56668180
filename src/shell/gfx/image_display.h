// How the graphics library's camera images reach the screen through GDI: the show hook
// stretches an image's output rectangle onto a window's device context, and the device
// context hook gives a GDI device context drawing on a camera's image (the sight cross).
#pragma once

// Installs the library's device hooks.
void InstallImageDisplay();
struct GfxImage;
// Frees what is kept for one image (before its camera is destroyed).
void ForgetImage(const GfxImage* image);
// Frees the surfaces and device contexts kept for the images (when the library closes).
void ReleaseImageDisplay();
