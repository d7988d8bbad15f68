// The trend window's wiring of the view interaction and of the File menu, kept apart from
// the window so that each piece can be driven alone: the plot's mouse events into the
// engine, which arrow keys stop at the view, and the four File menu
// entries with their dialogs inside the file-dialog operation.
#pragma once

#include "trend/clsgraph.h"
#include "trend_windows/picturebox.h"
#include "trend/trend_files.h"

class QWidget;

namespace Trend {

// Connects the plot picture's mouse events to the engine's gestures.
void ConnectPlotGestures(PictureBox& plot, clsGraph& graph);

// The view's key code of a key (37 left, 38 up, 39 right, 40 down) for the four arrow
// keys only; 0 for every other key (the characters that share those numbers too).
int ViewKeyCode(int qtKey);

// The window's key preview hands an arrow key to KeyMng first, once, when the widget it
// reaches first is the focus widget and no menu or pop-up is open (those walk with the
// arrows); receiver is the widget whose filter sees the key, focus the focus widget.
bool KeyReachesView(int qtKey, const QObject* receiver, const QWidget* focus, const QWidget* openPopup);

// After the view had it, an arrow key goes no further while the plot or a button has the
// focus (a text box or a list keeps moving with it).
bool ArrowKeyStopsAtView(int qtKey, const QWidget* focus, const QWidget* plot);

// What the File menu needs of the trend window.
class TrendFileHost : public TrendBoxes {
public:
    virtual QWidget* DialogParent() = 0;
    virtual clsGraph& Grafico() = 0;
    // The plot picture's backing image.
    virtual const QImage& PlotImage() = 0;
    // The file operation has ended any running trend: the Start/Stop button shows "Start".
    virtual void TrendStopped() = 0;
};

// The File menu handlers. Each does nothing while a file dialog operation runs; otherwise
// it begins that operation (which stops a running trend), works, and ends it.
namespace FileMenu {
// "Save Image": the plot's image as a bitmap file.
void SaveImage(TrendFileHost& host);
// "Save Values": the live set with the boxes and the dead band.
void SaveValues(TrendFileHost& host);
// "Load Values": a values file into the live set.
void LoadValues(TrendFileHost& host);
// "Graph Compare": the comparison set prepared before the dialog, then the file into it.
void GraphCompare(TrendFileHost& host);
} // namespace FileMenu

} // namespace Trend
