#pragma once
// A template: a named, reusable description of a node tree, built by code. Its identity is its
// address, so pools and spawners can match the nodes made from it (Node::SourceTemplate). Each world
// keeps one prototype built from it that never becomes live, for looking at the components a
// template carries without instantiating it (World::Prototype).
#include <functional>
#include <string>

namespace engine {

class Node;

class Template {
public:
    using Build = std::function<void(Node& root)>;
    Template(std::string name, Build build) : name_(std::move(name)), build_(std::move(build)) {}
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    const std::string& Name() const { return name_; }
    void BuildInto(Node& root) const { build_(root); }

private:
    std::string name_;
    Build build_;
};

}  // namespace engine
