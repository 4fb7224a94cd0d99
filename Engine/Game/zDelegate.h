#pragma once
// Two-word callback records (object and invoker) with zero, two or three arguments: task observers,
// variable observers and event watchers. They own nothing; whoever binds one keeps it alive.

/// A callback without arguments.
template <typename R>
struct zDelegateP0 {
    using Invoker = R (*)(void*);
    void* obj;
    Invoker invoker;

    R operator()() const { return invoker(obj); }
    /// A delegate that calls `Method` on `object`.
    template <auto Method, typename T>
    static zDelegateP0 Bind(T* object) {
        return {object, [](void* o) -> R { return (static_cast<T*>(o)->*Method)(); }};
    }
};

/// A callback with two arguments.
template <typename R, typename A, typename B>
struct zDelegateP2 {
    using Invoker = R (*)(void*, A, B);
    void* obj;
    Invoker invoker;

    R operator()(A a, B b) const { return invoker(obj, a, b); }
    /// A delegate that calls `Method` on `object`.
    template <auto Method, typename T>
    static zDelegateP2 Bind(T* object) {
        return {object, [](void* o, A a, B b) -> R { return (static_cast<T*>(o)->*Method)(a, b); }};
    }
};

/// A callback with three arguments.
template <typename R, typename A, typename B, typename C>
struct zDelegateP3 {
    using Invoker = R (*)(void*, A, B, C);
    void* obj;
    Invoker invoker;

    R operator()(A a, B b, C c) const { return invoker(obj, a, b, c); }
    /// A delegate that calls `Method` on `object`.
    template <auto Method, typename T>
    static zDelegateP3 Bind(T* object) {
        return {object, [](void* o, A a, B b, C c) -> R { return (static_cast<T*>(o)->*Method)(a, b, c); }};
    }
};
