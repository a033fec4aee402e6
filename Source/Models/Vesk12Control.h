#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <cstdint>
#include <type_traits>

/** The value of one user-interface control, kept apart from its drawing: current value,
    inclusive range, step, name and listeners. Bindings attach here, never to widgets.

    Message thread only, or with the JUCE message-manager lock held; nothing is locked.

    T is unsigned char (byte parameters) or int (list indices and the like); only the byte
    form has the normalised-value operations. Listeners are not owned and must remove
    themselves before they are destroyed. */
template <typename T>
class Vesk12Control
{
    static_assert (std::is_same_v<T, int> || std::is_same_v<T, unsigned char>,
                   "Vesk12Control exists for int and unsigned char only");

public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Called for a change made with a notification kind other than dontSendNotification,
            at once and on the thread that made it. */
        virtual void controlValueChanged (Vesk12Control* control, T newValue) = 0;

        /** Asked before a notified change is stored: a listener that cannot take it (a
            binding while no instrument is linked) says no, and then nothing changes. */
        virtual bool acceptsControlChange (Vesk12Control* control, T newValue)
        {
            juce::ignoreUnused (control, newValue);
            return true;
        }
    };

    /** The value starts at 0 whatever the range; the first setValue clamps it. */
    Vesk12Control (juce::Range<T> range, T step)
        : valueRange (range), valueStep (step)
    {
    }

    /** An end below start is raised to start. */
    Vesk12Control (T start, T end, T step)
        : Vesk12Control (juce::Range<T> (start, end), step)
    {
    }

    virtual ~Vesk12Control() = default;

    virtual void setName (const juce::String& newName) { name = newName; }
    virtual const juce::String& getName() const noexcept { return name; }

    /** Runs after every change of the stored value, whatever the notification kind. */
    virtual void valueChanged() {}

    /** Runs after setRange, before valueChanged. */
    virtual void rangeChanged() {}

    /** Clamps the value to the range (and snaps it to the step), stores it, runs valueChanged
        and, unless the kind is dontSendNotification, tells every listener at once. An
        unchanged value does nothing at all, and neither does a notified change that a
        listener does not accept. */
    void setValue (T newValue, juce::NotificationType notification)
    {
        const auto clamped = constrain (newValue);

        if (clamped == value)
            return;

        // Refused before it is stored: the control never shows a change that was not taken.
        if (notification != juce::dontSendNotification)
        {
            bool accepted = true;
            listeners.call ([this, clamped, &accepted] (Listener& l) { accepted = l.acceptsControlChange (this, clamped) && accepted; });
            if (! accepted)
                return;
        }

        value = clamped;
        valueChanged();

        if (notification != juce::dontSendNotification)
            listeners.call ([this, clamped] (Listener& l) { l.controlValueChanged (this, clamped); });
    }

    T getValue() const noexcept { return value; }

    /** Stores range and step without touching the value: the next setValue clamps it. */
    void setRange (juce::Range<T> newRange, T newStep)
    {
        valueRange = newRange;
        valueStep = newStep;
        rangeChanged();
        valueChanged();
    }

    /** An end below start is raised to start. */
    void setRange (T start, T end, T newStep) { setRange (juce::Range<T> (start, end), newStep); }

    juce::Range<T> getRange() const noexcept { return valueRange; }
    T getStep() const noexcept { return valueStep; }

    /** (value - start) / (end - start); 0 for an empty range. */
    template <typename U = T, std::enable_if_t<std::is_same_v<U, unsigned char>, int> = 0>
    float getNormalisedValue() const noexcept
    {
        const int length = (int) valueRange.getEnd() - (int) valueRange.getStart();

        if (length == 0)
            return 0.0f;

        return (float) ((int) value - (int) valueRange.getStart()) / (float) length;
    }

    /** Maps a fraction (clamped to 0..1) into the range, rounding down, so that only 1.0
        reaches the end; then setValue. */
    template <typename U = T, std::enable_if_t<std::is_same_v<U, unsigned char>, int> = 0>
    void setNormalisedValue (float fraction, juce::NotificationType notification)
    {
        // Written so that NaN lands on 0 rather than reaching the integer conversion.
        const float x = fraction > 1.0f ? 1.0f : (fraction >= 0.0f ? fraction : 0.0f);
        const float start = (float) valueRange.getStart();
        const float length = (float) valueRange.getEnd() - start;
        setValue ((T) (int) (x * length + start), notification);
    }

    /** Adding a listener twice keeps one entry; null is ignored. */
    void addListener (Listener* listener)
    {
        if (listener != nullptr)
            listeners.add (listener);
    }

    void removeListener (Listener* listener)
    {
        if (listener != nullptr)
            listeners.remove (listener);
    }

    /** Free for the owner's use (0 on construction); the control never reads it. */
    void setFlag (int newFlag) noexcept { flag = newFlag; }
    int getFlag() const noexcept { return flag; }

private:
    T constrain (T v) const noexcept
    {
        auto clamped = valueRange.clipValue (v);

        // No control of the system uses a step above 1. A larger one snaps down to the
        // multiples of the step counted from the start, which always stay in the range.
        if (valueStep > 1)
        {
            const auto start = (std::int64_t) valueRange.getStart();
            const auto step = (std::int64_t) valueStep;
            clamped = (T) (start + (((std::int64_t) clamped - start) / step) * step);
        }

        return clamped;
    }

    int flag = 0;
    T value = 0;
    juce::Range<T> valueRange;
    T valueStep;
    juce::ListenerList<Listener> listeners;
    juce::String name { "Vesk12Control" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vesk12Control)
};

extern template class Vesk12Control<int>;
extern template class Vesk12Control<unsigned char>;
