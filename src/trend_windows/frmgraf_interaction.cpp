/*
 * Gives the trend window's controls their actions by handing it callbacks that act on its
 * clsGraph. Mouse events go from the plot picture straight to the graph, the zoom and key hooks
 * receive the graph as an argument, and the file entries work through an adapter that forwards to
 * the window. Adapter and gestures hold references, so the window's parts have to outlive their
 * use.
 */
#include "trend_windows/frmgraf_interaction.h"

#include "trend_windows/frmgraf.h"
#include "trend_windows/trend_window_parts.h"

#include <memory>

namespace Trend {

namespace {

// The window's boxes, picture and button as the File menu needs them.
class FrmGrafFileHost final : public TrendFileHost {
public:
    explicit FrmGrafFileHost(FrmGraf& window) : m_w(window) {}
    int16_t BoxState(int n) const override {
        // CkDraw gives nullptr outside 1..7; such an index reads as unticked.
        const TrendCheckBox* box = m_w.CkDraw(n);
        return box ? box->State() : int16_t(0);
    }
    uint32_t BoxColor(int n) const override { return m_w.CurveColor(n); }
    // A state that changes runs the box's Click handler (its stateChanged).
    void SetBoxState(int n, int16_t state) override {
        if (TrendCheckBox* box = m_w.CkDraw(n)) box->SetState(state);
    }
    void SetBoxColor(int n, uint32_t color) override { m_w.SetCurveColor(n, color); }
    void CheckCkDraw() override { m_w.CheckCkDraw(); }
    void RiconfiguraGrafico() override { m_w.RiconfiguraGrafico(); }
    QWidget* DialogParent() override { return &m_w; }
    clsGraph& Grafico() override { return m_w.Grafico(); }
    const QImage& PlotImage() override { return m_w.PicCrv->Canvas().Image(); }
    void TrendStopped() override { m_w.ShowTrendStopped(); }

private:
    FrmGraf& m_w;
};

} // namespace

void ConnectFrmGrafInteraction(FrmGraf& window) {
    ConnectPlotGestures(*window.PicCrv, window.Grafico());
    // A plain QWidget takes no focus by default; the arrow key rules need the plot to be able to
    // hold it.
    window.PicCrv->setFocusPolicy(Qt::StrongFocus);
    window.setViewHooks({[](clsGraph& g) { g.ZoomPiu(); }, [](clsGraph& g) { g.ZoomMeno(); },
                         [](clsGraph& g) { g.ResetInterfaceStatus(); },
                         [](clsGraph& g, int keyCode) { g.KeyMng(keyCode); }});
    // Shared because std::function needs copyable callables; the adapter lives until the last of
    // the four hooks is dropped.
    auto host = std::make_shared<FrmGrafFileHost>(window);
    window.setFileMenuHooks({[host] { FileMenu::SaveImage(*host); }, [host] { FileMenu::SaveValues(*host); },
                             [host] { FileMenu::LoadValues(*host); },
                             [host] { FileMenu::GraphCompare(*host); }});
}

} // namespace Trend
