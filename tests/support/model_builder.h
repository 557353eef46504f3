#pragma once
// Stable storage for the names of model objects built by hand in tests: a model's names are
// interned strings that outlive every object pointing at them.
#include <deque>
#include <memory>
#include <string>
#include <vector>

class name_pool {
 public:
  // A pointer to a stored copy of `text`, valid as long as the pool.
  std::string* operator()(const std::string& text) {
    names.push_back(text);
    return &names.back();
  }

 private:
  std::deque<std::string> names;
};

// Owns objects that the model shares and no one releases (variable terms, for instance).
template <class T>
class keeper {
 public:
  T* operator()(T* object) {
    kept.emplace_back(object);
    return object;
  }

 private:
  std::vector<std::unique_ptr<T>> kept;
};
