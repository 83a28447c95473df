// The two small tool windows of a real module: "Brightness" (its contrast)
// and "Oled Vcc" (the panel's supply voltage). Moving a slider stores the
// value and asks the interpreter thread to send it.
#pragma once
#include <QDialog>
#include <QTimer>

#include <optional>

class QLabel;
class QSlider;

class ToolDialog : public QDialog {
    Q_OBJECT
public:
    QSlider* slider() const { return bar; }

protected:
    // `x`, `y`: the settings that keep the window's position.
    ToolDialog(QWidget* owner, const QString& title, int x, int y);
    void showEvent(QShowEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void changeEvent(QEvent* e) override;
    virtual void storePosition(int x, int y) = 0;

    QSlider* bar = nullptr;

private:
    std::optional<QPoint> placeAt;   // until the first showing
    // After the user lets go of the slider, the keys go back to the main
    // window, where the arrow keys change the values.
    QTimer giveBack;
};

class BrightnessDialog : public ToolDialog {
    Q_OBJECT
public:
    explicit BrightnessDialog(QWidget* owner);
    // The slider and label from the brightness setting.
    void SetBrightnessSlider();
    QLabel* valueLabel() const { return value; }

private:
    void storePosition(int x, int y) override;
    void moved(int position);
    QLabel* value;
};

class VoltageDialog : public ToolDialog {
    Q_OBJECT
public:
    explicit VoltageDialog(QWidget* owner);
    // The slider and labels from the voltage percent.
    void SetDispVoltSlider();
    QLabel* lowLabel() const { return low; }
    QLabel* valueLabel() const { return value; }
    QLabel* highLabel() const { return high; }

private:
    void storePosition(int x, int y) override;
    void moved(int position);
    void SetDispVoltText();
    QLabel *low, *value, *high;
};

// What the voltage window shows for a percent: "Off", or the volts as
// "%2.1f V".
QString VoltageText(int percent);
