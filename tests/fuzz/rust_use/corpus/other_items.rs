struct S<T> { t: T }
impl<T: Clone> S<T> { fn f(&self) -> T { self.t.clone() } }
macro_rules! m { ($x:expr) => { $x } }
use r#type::r#fn;
extern crate alloc;
const C: &str = "use crate::no;";
