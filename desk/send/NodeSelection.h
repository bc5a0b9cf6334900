#pragma once
// The store tree's selection as the communication commands see it: which
// kind of node is selected and the numbers of the store, department and main
// group it stands for (a main group's department is its parent node).
namespace zd::desk {

struct NodeSelection {
    enum class Kind { None, Store, Dept, MainGroup };

    Kind kind = Kind::None;
    int storeNo = 0;
    int deptNo = 0;
    int mainGroupNo = 0;

    static NodeSelection none() { return {}; }
    static NodeSelection store(int storeNo) { return {Kind::Store, storeNo, 0, 0}; }
    static NodeSelection dept(int deptNo, int storeNo = 0) { return {Kind::Dept, storeNo, deptNo, 0}; }
    static NodeSelection mainGroup(int mainGroupNo, int deptNo, int storeNo = 0)
    {
        return {Kind::MainGroup, storeNo, deptNo, mainGroupNo};
    }
};

} // namespace zd::desk
