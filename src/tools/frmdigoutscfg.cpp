#include "tools/frmdigoutscfg.h"

#include "catalogue/dsmodule_binding.h"
#include "catalogue/dsmodule_catalogue.h"
#include "console/access_apply.h"
#include "console/access_rules.h"
#include "console/shapes.h"
#include "link/window_instance.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Row captions of the event bits; rows 6..15 are spare bits the window never shows.
QString rowCaption(int row) {
    static const char* const shown[6] = {" Not IN SERVICE",        " Position Below Limit1",
                                         " Position Above Limit2", " Pressure Fail (<min)",
                                         " Position Error",        " Loop Current Fail"};
    if (row < 6) return QString::fromLatin1(shown[row]);
    return QStringLiteral(" Free %1").arg(row - 4);
}

QPushButton* makePictureButton(QWidget* parent, const QString& name, QStyle::StandardPixmap icon,
                               const QString& tip) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setToolTip(tip);
    return button;
}

} // namespace

FrmDigOutsCfg& FrmDigOutsCfg::instance() {
    return WindowInstance::get<FrmDigOutsCfg>();
}

FrmDigOutsCfg::FrmDigOutsCfg()
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmDigOutsCfg"));
    setWindowTitle(QStringLiteral("Digital Outputs Configuration"));
    auto* outer = new QVBoxLayout(this);
    ShapeDigOutsCfg = new ShapePanel(QStringLiteral("ShapeDigOutsCfg"), QString(), this);
    outer->addWidget(ShapeDigOutsCfg);

    auto* grid = new QGridLayout;
    LCfg_Param_68 = new QLabel(QStringLiteral("OUT 1"), this);
    LCfg_Param_68->setObjectName(QStringLiteral("LCfg_Param_68"));
    LCfg_Param_69 = new QLabel(QStringLiteral("OUT 2"), this);
    LCfg_Param_69->setObjectName(QStringLiteral("LCfg_Param_69"));
    grid->addWidget(LCfg_Param_68, 0, 1, Qt::AlignHCenter);
    grid->addWidget(LCfg_Param_69, 0, 2, Qt::AlignHCenter);
    for (int i = 0; i < EventRows; ++i) {
        auto* caption = new QLabel(rowCaption(i), this);
        caption->setObjectName(indexedName(u"LCfg_Param_68_69", i));
        auto* out1 = new QCheckBox(this);
        out1->setObjectName(indexedName(u"CckCfg_Param_68", i));
        auto* out2 = new QCheckBox(this);
        out2->setObjectName(indexedName(u"CckCfg_Param_69", i));
        grid->addWidget(caption, i + 1, 0);
        grid->addWidget(out1, i + 1, 1, Qt::AlignHCenter);
        grid->addWidget(out2, i + 1, 2, Qt::AlignHCenter);
        // Spare rows hold device bits that a send writes back unchanged, unseen.
        if (i >= 6) {
            caption->hide();
            out1->hide();
            out2->hide();
        }
        m_rowCaption[size_t(i)] = caption;
        m_out1[size_t(i)] = out1;
        m_out2[size_t(i)] = out2;
    }
    m_out2[5]->hide(); // the loop current event exists on OUT 1 only
    ShapeDigOutsCfg->body()->addLayout(grid);

    auto* levels = new QGridLayout;
    for (int i = 1; i <= 3; ++i) {
        auto* caption = new QLabel(DSModule::Caption(int16_t(71 + i)), this);
        caption->setObjectName(indexedName(u"LCfg_Param_72_74", i));
        auto* box = new QLineEdit(this);
        box->setObjectName(indexedName(u"TCfg_Param_72_74", i));
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        box->setFixedWidth(80);
        levels->addWidget(caption, i - 1, 0);
        levels->addWidget(box, i - 1, 1);
        m_levelCaptions[size_t(i - 1)] = caption;
        m_levels[size_t(i - 1)] = box;
    }
    ShapeDigOutsCfg->body()->addSpacing(8);
    ShapeDigOutsCfg->body()->addLayout(levels);

    auto* buttons = new QHBoxLayout;
    CmdHelp = makePictureButton(this, QStringLiteral("CmdHelp"), QStyle::SP_DialogHelpButton,
                                QStringLiteral("Help"));
    CmdInvia = makePictureButton(this, QStringLiteral("CmdInvia"), QStyle::SP_DialogApplyButton,
                                 QStringLiteral("Send"));
    CmdAnnulla = makePictureButton(this, QStringLiteral("CmdAnnulla"), QStyle::SP_DialogCancelButton,
                                   QStringLiteral("Cancel"));
    buttons->addWidget(CmdHelp);
    buttons->addStretch(1);
    buttons->addWidget(CmdInvia);
    buttons->addWidget(CmdAnnulla);
    outer->addLayout(buttons);
    setFixedSize(sizeHint());
    AccessApply::registerWindow(this);
}

void FrmDigOutsCfg::Data2Form(int16_t ind) {
    if (ind != 1 && ind != 2) return;
    const int32_t mask = DSModule::GetDigOutCfg(ind);
    const auto& column = ind == 1 ? m_out1 : m_out2;
    // The not-defined value has only bit 16 set, so every row comes out unticked.
    for (int i = 0; i < EventRows; ++i)
        column[size_t(i)]->setCheckState((mask >> i) & 1 ? Qt::Checked : Qt::Unchecked);
}

QCheckBox* FrmDigOutsCfg::CckCfg_Param_68(int i) const {
    return i >= 0 && i < EventRows ? m_out1[size_t(i)] : nullptr;
}
QCheckBox* FrmDigOutsCfg::CckCfg_Param_69(int i) const {
    return i >= 0 && i < EventRows ? m_out2[size_t(i)] : nullptr;
}
QLabel* FrmDigOutsCfg::LCfg_Param_68_69(int i) const {
    return i >= 0 && i < EventRows ? m_rowCaption[size_t(i)] : nullptr;
}
QLineEdit* FrmDigOutsCfg::TCfg_Param_72_74(int i) const {
    return i >= 1 && i <= 3 ? m_levels[size_t(i - 1)] : nullptr;
}
QLabel* FrmDigOutsCfg::LCfg_Param_72_74(int i) const {
    return i >= 1 && i <= 3 ? m_levelCaptions[size_t(i - 1)] : nullptr;
}
