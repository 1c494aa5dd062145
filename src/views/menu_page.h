#pragma once

#include "widgets/page_stack.h"

// Page "menu": the five phases and the way to the inspection page.
class MenuPage : public zw::Page {
    Q_OBJECT
public:
    explicit MenuPage(QWidget* parent);

signals:
    // Phase 1 to 5.
    void phaseChosen(int phase);
    void inspectionChosen();

protected:
    void build() override;
};
