#pragma once

#include "Binding.h"
#include "Logging.h"
#include "Vesk12Control.h"
#include "Vesk12Synth.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <memory>

namespace control_binding_detail
{
/** The log caller texts of each instantiation. */
template <typename T> struct Callers;

template <> struct Callers<int>
{
    static constexpr const char* constructor = "ControlBinding<int>::ControlBinding";
    static constexpr const char* destructor = "ControlBinding<int>::~ControlBinding";
    static constexpr const char* valueChanged = "ControlBinding<int>::parameterValueChanged";
};

template <> struct Callers<unsigned char>
{
    static constexpr const char* constructor = "ControlBinding<unsigned char>::ControlBinding";
    static constexpr const char* destructor = "ControlBinding<unsigned char>::~ControlBinding";
    static constexpr const char* valueChanged = "ControlBinding<unsigned char>::parameterValueChanged";
};
} // namespace control_binding_detail

/** Keeps a control model equal to one parameter. A new value of the parameter is set on
    the control without notification, so nothing goes back to the instrument; a change of
    the control made with notification is sent. Made, changed and destroyed on the message
    thread, before the control goes; parameterValueChanged may come from any thread and
    takes the message-manager lock.

    T is int or unsigned char: a byte control gets the low 8 bits of a value, an integer
    control all 16; a control's value is sent as its low 16 bits. */
template <typename T>
class ControlBinding : public Binding,
                       public Vesk12Control<T>::Listener
{
public:
    ControlBinding (Vesk12Synth* synthToUse, int parameterNumberToBind, Vesk12Control<T>* controlToBind)
        : Binding (synthToUse, parameterNumberToBind), control (controlToBind)
    {
        jassert (control != nullptr);
        // "Slider" whatever the control is: the texts are shared by every kind.
        VESK_LOG (LogVerbose, control_binding_detail::Callers<T>::constructor, "Binding NRPN %d to Slider %s (0x%x)",
                  number, control->getName().toRawUTF8(), logAddress (control));
        control->addListener (this);
    }

    ~ControlBinding() override
    {
        VESK_LOG (LogVerbose, control_binding_detail::Callers<T>::destructor, "Unbinding NRPN %d from Slider %s (0x%x)",
                  number, control->getName().toRawUTF8(), logAddress (control));
        control->removeListener (this);
    }

    void parameterValueChanged (std::uint16_t value) override
    {
        VESK_LOG (LogVerbose, control_binding_detail::Callers<T>::valueChanged, "Binding value changed to %d", (int) value);

        const juce::MessageManagerLock lock;
        // Without notification: the control redraws but does not call us back to send.
        control->setValue ((T) value, juce::dontSendNotification);
    }

    bool acceptsControlChange (Vesk12Control<T>*, T) override
    {
        // Without a linked instrument the change would be shown, dropped and later
        // overwritten by the instrument's own value: the control keeps what it shows.
        return synth->takesEdits();
    }

    void controlValueChanged (Vesk12Control<T>*, T) override
    {
        // The control's current value, which is what the user sees after clamping.
        synth->setParameter (number, (std::uint16_t) control->getValue(), true);
    }

private:
    Vesk12Control<T>* const control;
};

extern template class ControlBinding<int>;
extern template class ControlBinding<unsigned char>;

template <typename T>
std::shared_ptr<Binding> Vesk12Synth::bindControl (int number, Vesk12Control<T>* control)
{
    auto binding = std::make_shared<ControlBinding<T>> (this, number, control);
    updateListenerWithLocalData (*binding);
    return binding;
}

extern template std::shared_ptr<Binding> Vesk12Synth::bindControl<int> (int, Vesk12Control<int>*);
extern template std::shared_ptr<Binding> Vesk12Synth::bindControl<unsigned char> (int, Vesk12Control<unsigned char>*);
